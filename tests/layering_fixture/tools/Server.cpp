#include "core/SessionRecord.h"
#include "dispatcher/pl_Controller.h"
