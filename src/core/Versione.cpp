#include "core/Versione.h"
