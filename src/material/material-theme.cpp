#include "material/material-theme.h"
