#pragma once
/// Everything of the tween library's core in one include: handles, sequences, eases, getter and
/// setter tweens with plug-ins, and transform tweens. (UI, render and physics targets have their
/// own headers and libraries.)

#include "platform/tween/ease.h"
#include "platform/tween/manager.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "platform/tween/types.h"
#include "platform/tween/values.h"
