// A new run (a new session, or the next test) finds the physics layers, their collisions and the
// query flags as a fresh process has them, whatever the last run set.
#include "engine/core/RunState.h"

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::Layers;
using qm::Physics2D;

TEST(PhysicsRunState, LayersCollisionsAndQueryFlagsComeBackFresh) {
    Layers::Define(8, "Enemies");
    Layers::Define(9, "Shots");
    Physics2D::SetLayerCollision(8, 9, false);
    Physics2D::SetLayerCollision(0, 0, false);
    Physics2D::queriesHitTriggers = false;
    Physics2D::queriesStartInColliders = false;

    qm::ResetRunState();

    EXPECT_EQ(Layers::Name(0), "Default");
    EXPECT_EQ(Layers::NameToLayer("Enemies"), -1);
    EXPECT_EQ(Layers::NameToLayer("Shots"), -1);
    for (int a : {0, 8, 9, 31})
        EXPECT_EQ(Physics2D::LayerCollisionMask(a), Physics2D::kAllLayers) << "layer " << a;
    EXPECT_TRUE(Physics2D::queriesHitTriggers);
    EXPECT_TRUE(Physics2D::queriesStartInColliders);
}

} // namespace
} // namespace qmtest
