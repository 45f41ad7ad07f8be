#include "FeatureFixture.h"

#include "core/EventCodes.h"
#include "editors/features/FeatureTables.h"

namespace qmb::test
{
namespace
{

class FeatureTables : public FeatureFixture
{
};

TEST_F(FeatureTables, PhoneCardsAreSeenOnANonEnhancedSystem)
{
    openConfig(1, kVer4_01, phoneSet());
    EXPECT_TRUE(PhonesExist(Ctx().config.SlotLetters));
    EXPECT_TRUE(PhoneSpeakerExist(Ctx().config.SlotLetters));
}

} // namespace
} // namespace qmb::test
