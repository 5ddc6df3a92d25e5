# The program runs from the build tree: "resources" and "css" are laid out beside the executable
# exactly as an installation has them.
set(JV_RESOURCES_OUT ${CMAKE_BINARY_DIR}/resources)
set(JV_CSS_OUT ${CMAKE_BINARY_DIR}/css)

add_custom_target(jv_install_folders ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JV_RESOURCES_OUT}/language ${JV_CSS_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/install ${JV_RESOURCES_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/language ${JV_RESOURCES_OUT}/language
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/css ${JV_CSS_OUT}
    COMMENT "Laying out resources/ and css/ beside the executable")
add_dependencies(Jolvane jv_install_folders)

install(TARGETS Jolvane RUNTIME DESTINATION .)
install(DIRECTORY ${JV_RESOURCES_OUT}/ DESTINATION resources)
install(DIRECTORY ${JV_CSS_OUT}/ DESTINATION css)
