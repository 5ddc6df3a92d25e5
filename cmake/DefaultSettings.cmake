# The default "sessionsettings.dat" in resources/, written by our own serializer so that a first
# start finds a record of exactly the layout the program reads.
add_executable(makesettings ${CMAKE_SOURCE_DIR}/tools/makesettings/makesettings.cpp)
target_link_libraries(makesettings PRIVATE jolvane)
target_compile_options(makesettings PRIVATE ${JV_WARNINGS})
set_target_properties(makesettings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Runs as the last step of laying out the installation folders, so the file is there for the
# program and for every test that depends on those folders.
add_dependencies(jv_install_folders makesettings)
add_custom_command(TARGET jv_install_folders POST_BUILD
    COMMAND makesettings ${JV_RESOURCES_OUT}/sessionsettings.dat
    COMMENT "Writing the default resources/sessionsettings.dat")
