#include "corlune/extensions/shuffle_list_extensions.h"

namespace corlune::extensions::ShuffleListExtensions {

platform::math::RandomSource& SharedRandom() {
  // Seeded once, like the language's default generator made when the class is first used; a
  // fixed seed keeps headless runs repeatable.
  static platform::math::RandomSource random(0x5EEDu);
  return random;
}

}  // namespace corlune::extensions::ShuffleListExtensions
