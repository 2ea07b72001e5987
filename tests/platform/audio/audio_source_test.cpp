// Audio sources on the null backend: play state, positions, one-shots and how later changes
// reach what is already playing.

#include <cmath>

#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace {

using platform::audio::AudioListener;
using platform::audio::AudioMixerGroup;
using platform::audio::AudioSource;
using platform::audio::PlayRecord;
using platform::audio::VoiceParams;

class AudioSourceTest : public audio_test::AudioFixture {
 protected:
  // A PlayRecord tells how a voice started, while this asks the backend what the voice has now.
  // Comparing the two shows whether a later change got through. The voice must still be live, so
  // tests use clips longer than the time they advance.
  const VoiceParams& Current(const PlayRecord& play) {
    const VoiceParams* p = backend().CurrentParams(play.voice);
    EXPECT_NE(p, nullptr) << "the voice ended";
    // Static, because the function returns a reference that must outlive the call. After a failed
    // expectation the caller goes on comparing against these defaults instead of reading through
    // null.
    static const VoiceParams none;
    return p != nullptr ? *p : none;
  }
};

TEST_F(AudioSourceTest, PlaysItsClipToTheEndInRealTime) {
  AudioSource& source = MakeSource();
  source.SetClip(audio_test::Tone(0.5));
  source.Play();
  ASSERT_EQ(backend().plays().size(), 1u);
  EXPECT_TRUE(source.isPlaying());
  platform::engine::Time::SetTimeScale(0);  // a sound plays on while the game is paused
  Advance(0.3);
  EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
  EXPECT_TRUE(source.isPlaying());
  // The two steps add up to 0.6 s, past the end of the 0.5 s clip.
  Advance(0.3);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipGoesRoundAndPitchSpeedsItUp) {
  AudioSource& source = MakeSource();
  source.SetClip(audio_test::Tone(0.5));
  source.SetLoop(true);
  source.SetPitch(2);
  source.Play();
  Advance(0.3);  // 0.6 s of clip at pitch 2: once round, 0.1 s in
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, PitchIsKeptAboveZero) {
  struct Case {
    float asked, kept;
  };
  // NaN compares false with everything, so it needs its own answer: it becomes the normal pitch 1,
  // while zero and negative values go to the minimum.
  for (Case c : {Case{1.5f, 1.5f}, Case{0.0f, AudioSource::kMinimumPitch}, Case{-2.0f, AudioSource::kMinimumPitch},
                 Case{std::nanf(""), 1.0f}}) {
    // A new source for each case keeps a value left by the previous case from passing for this
    // one.
    AudioSource& source = MakeSource();
    source.SetPitch(c.asked);
    EXPECT_EQ(source.pitch(), c.kept) << "asked " << c.asked;
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEachEndsOnItsOwn) {
  AudioSource& source = MakeSource();
  source.PlayOneShot(audio_test::Tone(0.2));
  source.PlayOneShot(audio_test::Tone(0.4));
  source.PlayOneShot(audio_test::Tone(0.6));
  EXPECT_EQ(backend().liveVoices(), 3u);
  // At 0.3 s only the 0.2 s clip has ended, leaving two voices. The next step reaches 0.7 s,
  // beyond the longest clip.
  Advance(0.3);
  EXPECT_EQ(backend().liveVoices(), 2u);
  EXPECT_TRUE(source.isPlaying());
  Advance(0.4);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotKeepsTheLevelsItStartedWith) {
  AudioSource& source = MakeSource();
  source.SetClip(audio_test::Tone(2));
  source.SetVolume(0.5f);
  source.Play();
  source.PlayOneShot(audio_test::Tone(2), 0.8f);
  // Starts are listed in order, so index 0 is the source's own clip and index 1 the one-shot. Both
  // are copied, which keeps their starting values and voices at hand for the checks after the
  // changes.
  const PlayRecord main = backend().plays()[0];
  const PlayRecord shot = backend().plays()[1];
  // 0.5 * 0.8 = 0.4. Applying the source's volume twice would give 0.2.
  EXPECT_FLOAT_EQ(shot.params.gain, 0.4f) << "volume times volume scale, once";

  source.SetVolume(1.0f);
  source.SetPitch(1.5f);
  source.SetPanStereo(-1.0f);
  Advance(0.1);
  EXPECT_FLOAT_EQ(Current(shot).gain, 0.4f);
  EXPECT_FLOAT_EQ(Current(shot).pitch, 1.0f);
  EXPECT_FLOAT_EQ(Current(shot).pan, 0.0f);
  EXPECT_FLOAT_EQ(Current(main).gain, 1.0f) << "the source's own clip follows the source";
  EXPECT_FLOAT_EQ(Current(main).pitch, 1.5f);
  EXPECT_FLOAT_EQ(Current(main).pan, -1.0f);
}

TEST_F(AudioSourceTest, MuteGroupAndListenerActOnEverythingPlaying) {
  auto group = std::make_shared<AudioMixerGroup>();
  AudioSource& source = MakeSource();
  source.SetOutputAudioMixerGroup(group);
  source.PlayOneShot(audio_test::Tone(2));
  const PlayRecord shot = backend().plays()[0];

  source.SetMute(true);
  // Muting is expected to reach the voice at once, with no frame in between. The group's fields
  // are plain assignments, so a frame runs before each of their effects is checked.
  EXPECT_EQ(Current(shot).gain, 0.0f);
  source.SetMute(false);
  group->volume = 0.5f;
  Advance(0.01);
  EXPECT_FLOAT_EQ(Current(shot).gain, 0.5f);
  group->mute = true;
  Advance(0.01);
  EXPECT_EQ(Current(shot).gain, 0.0f);
  group->mute = false;
  AudioListener::SetVolume(0.5f);
  Advance(0.01);
  // The listener volume is static and would carry over into later tests, so it is restored before
  // the check can fail. The voice still shows the last frame's 0.5 * 0.5 = 0.25, as no frame has
  // run since.
  AudioListener::SetVolume(1.0f);
  EXPECT_FLOAT_EQ(Current(shot).gain, 0.25f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndStopEndsEverything) {
  AudioSource& source = MakeSource();
  source.SetClip(audio_test::Tone(1));
  source.Play();
  source.PlayOneShot(audio_test::Tone(1));
  Advance(0.2);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  Advance(0.5);
  // The 0.5 s spent paused must not count: the place stays at 0.2 s, and 0.1 s after resuming it
  // is 0.3 s.
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Advance(0.1);
  EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // Stop ends the one-shot too, although that was started apart from the source's clip.
  EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioSourceTest, PlayStartsOverAndSetTimeChoosesWhere) {
  AudioSource& source = MakeSource();
  source.SetClip(audio_test::Tone(1));
  source.SetTime(0.25f);
  source.Play();
  EXPECT_DOUBLE_EQ(backend().plays().back().offset, 0.25);
  Advance(0.2);
  source.Play();
  EXPECT_EQ(backend().liveVoices(), 1u) << "the earlier start is replaced";
  // The place given to SetTime serves one start only. This second Play begins at 0, neither at
  // 0.25 nor at the 0.45 s the first had reached.
  EXPECT_EQ(source.time(), 0.0f);
  source.SetTime(5);
  EXPECT_NEAR(source.time(), 1.0f, 1e-4f) << "clamped to the clip";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
  AudioSource& a = MakeSource("A");
  a.PlayOneShot(audio_test::Tone(1));
  a.SetEnabled(false);
  // No time has advanced, so the one-second clip cannot have run out; only disabling explains the
  // silence.
  EXPECT_EQ(backend().liveVoices(), 0u);
  a.PlayOneShot(audio_test::Tone(1));
  EXPECT_EQ(backend().liveVoices(), 0u) << "a disabled source does not play";

  AudioSource& b = MakeSource("B");
  b.PlayOneShot(audio_test::Tone(1));
  platform::engine::Destroy(b.gameObject());
  // The frame lets the destruction complete before voices are counted. The reference b must not be
  // used from here on.
  engine.Frame();
  EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioSourceTest, SceneSourcePlaysOnAwakeWithItsValuesKeptInRange) {
  engine.scenes().LoadScene("Jukebox");
  auto* source = platform::engine::FindObjectOfType<AudioSource>();
  ASSERT_NE(source, nullptr);
  // No frame has run since the load, so the source must have started while the scene was loading.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(source->pitch(), AudioSource::kMinimumPitch);
  EXPECT_EQ(source->panStereo(), 1.0f);
  ASSERT_NE(source->outputAudioMixerGroup(), nullptr);
  EXPECT_EQ(source->outputAudioMixerGroup(), engine.GetService<platform::audio::AudioSystem>().effectsGroup())
      << "the scene's group is the system's effects bus";
  ASSERT_EQ(backend().plays().size(), 1u);
  EXPECT_FLOAT_EQ(backend().plays()[0].params.gain, 0.8f * 0.5f) << "source volume times the group's 0.5";
}

}  // namespace
