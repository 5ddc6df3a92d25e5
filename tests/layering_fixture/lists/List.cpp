#include "dispatcher/pl_Controller.h"
