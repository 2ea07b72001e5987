#pragma once
/// Everything in platform/audio in one include.

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/audio/null_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/synthesis.h"
