#include "core/jvMain.h"
