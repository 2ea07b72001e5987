#pragma once
/// The SDK's start record and the languages it knows.

#include <functional>
#include <string>

namespace platform::sdk {

/// Languages the SDK can show its texts in; `English` is the one the game ships.
enum class PloverLanguage : int {
  Afrikaans = 0,    ///< af
  Arabic = 1,       ///< ar
  Basque = 2,       ///< eu
  Belarusian = 3,   ///< be
  Bulgarian = 4,    ///< bg
  Catalan = 5,      ///< ca
  Chinese = 6,      ///< zh
  Czech = 7,        ///< cs
  Danish = 8,       ///< da
  Dutch = 9,        ///< nl
  English = 10,     ///< en
  French = 11,      ///< fr
  German = 12,      ///< de
  Italian = 13,     ///< it
  Japanese = 14,    ///< ja
  Korean = 15,      ///< ko
  Polish = 16,      ///< pl
  Portuguese = 17,  ///< pt
  Russian = 18,     ///< ru
  Spanish = 19,     ///< es
  Turkish = 20,     ///< tr
  Ukrainian = 21,   ///< uk
};

/// The language's English name, which is also the name of its text table ("English").
/// An unknown value gives "English".
const char* LanguageName(PloverLanguage language);

/// What the game hands to `Plover::init`; the SDK keeps it and `Plover::config()` returns it.
struct PloverConfig {
  std::string appKey;                         ///< the publisher's application key (7 lower-case letters)
  std::string bannerAdUnitId;                 ///< ad unit of the banner; empty: the SDK's own
  std::string interstitialAdUnitId;           ///< ad unit of interstitials; empty: the SDK's own
  std::string rewardedAdUnitId;               ///< ad unit of rewarded videos; empty: the SDK's own
  bool attributionConfigUpdate = false;       ///< asks the SDK to refresh its attribution settings
  std::function<void()> remoteConfigUpdated;  ///< called whenever a remote configuration was applied
  std::function<void(const std::string&)> notificationTokenReceived;  ///< push token arrived (never, here)
  PloverLanguage overrideSystemLanguage = PloverLanguage::English;    ///< language of the texts
  int overrideAnalyticSegment = -1;        ///< forces the analytics segment; -1 keeps the remote one
  bool disableAutoBanner = false;          ///< the SDK does not show the banner by itself
  bool disableAutoBannerTimeouts = false;  ///< the SDK does not re-show a hidden banner later
  bool customNotificationRequest = false;  ///< the game asks for notification permission itself
  bool useCustomGdprConsentPopup = false;  ///< the game shows its own consent dialog
};

}  // namespace platform::sdk
