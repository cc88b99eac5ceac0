// What the run starts from: the switches of the command line and the settings of KALDRA.CTL.
#pragma once

#include "settings/control_file.h"
#include "settings/switches.h"
