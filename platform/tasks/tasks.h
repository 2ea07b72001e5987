#pragma once
/// Everything of the coroutine task library in one include.

#include "platform/tasks/cancellation.h"
#include "platform/tasks/scheduler.h"
#include "platform/tasks/task.h"
#include "platform/tasks/threading.h"
#include "platform/tasks/waits.h"
#include "platform/tasks/when.h"
