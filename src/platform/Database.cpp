#include "platform/Database.h"
// Implementation follows.
