#include "core/obstacles/blockers/blocker_component.h"

// The component lives in its header; this unit registers it with the library.
