#include "TestService.h"
