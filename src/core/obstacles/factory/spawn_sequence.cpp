#include "core/obstacles/factory/spawn_sequence.h"

namespace game::obstacles {

// The two sequence kinds register with the engine from here.
template class SpawnSequenceBehaviour<PlayerFactoryObstacle>;
template class SpawnSequenceBehaviour<ScoreObstacle>;

}  // namespace game::obstacles
