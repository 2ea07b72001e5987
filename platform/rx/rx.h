#pragma once
/// Everything of the reactive stream library in one include.

#include "platform/core/event.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_collection.h"
#include "platform/rx/reactive_dictionary.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "platform/rx/task_bridge.h"
#include "platform/rx/time_sources.h"
