// The camera object's settings come from scene files and templates by field name.
#include "engine/core/Properties.h"
#include "tests/engine/follow/FollowTestKit.h"

using namespace followtest;
using P = qm::PropertyValue;

namespace {
class FollowFieldsTest : public FollowWorld {};
} // namespace

TEST_F(FollowFieldsTest, SceneFilePropertiesSetTheCameraSettings) {
    // Make comes first because camObject, follow, transitions and render are null until it has
    // run.
    Make();
    std::vector<std::string> errors;
    // One flat list is given to the object as a whole, without naming components: the transition
    // fields and startCovered are read back below from the TransitionManager, the others from the
    // CameraFollow.
    bool ok = qm::ApplyProperties(*camObject,
                                  {{"transitionStyle", P::String("DiagonalWipe")},
                                   {"transitionDuration", P::Float(1.25)},
                                   {"transitionColor", P::MakeColor({1, 0, 0, 1})},
                                   {"startCovered", P::Bool(true)},
                                   {"dampingTime", P::Float(0.3)},
                                   {"forwardFocus", P::Bool(true)},
                                   {"zoomStep", P::Int(1)},
                                   {"shakeAmplitude", P::Int(2)},
                                   {"shakeDuration", P::Float(0.5)}},
                                  nullptr, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(transitions->style, qm::TransitionManager::Style::DiagonalWipe);
    EXPECT_FLOAT_EQ(transitions->duration, 1.25f);
    EXPECT_EQ(transitions->color, (qm::Color{1, 0, 0, 1}));
    EXPECT_TRUE(transitions->startCovered);
    EXPECT_FLOAT_EQ(follow->dampingTime, 0.3f);
    EXPECT_TRUE(follow->forwardFocusEnabled());
    // The two shake fields have no list index of their own; both land in the first preset.
    EXPECT_EQ(follow->shakePresets[0].amplitude, 2);
    EXPECT_FLOAT_EQ(follow->shakePresets[0].duration, 0.5f);
    // The zoom from the scene reaches the renderer at the next late step.
    EXPECT_EQ(follow->zoomStep(), 1);
    // The step is needed because the zoom is applied during a frame. Step 1 on the 1920 x 1080
    // screen gives scale 5, a view of 384 x 216 reference pixels.
    Step();
    EXPECT_EQ(render->pixelScale(), 5);

    // Cleared so that the size check counts only messages from the refused style name.
    errors.clear();
    EXPECT_FALSE(qm::ApplyProperties(*camObject, {{"transitionStyle", P::String("Fade")}}, nullptr, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("transitionStyle"), std::string::npos) << errors[0];
}
