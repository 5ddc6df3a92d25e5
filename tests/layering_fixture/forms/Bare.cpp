#include "SessionRecord.h"
