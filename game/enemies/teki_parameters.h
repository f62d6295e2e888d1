#pragma once
// The tuning values of one enemy kind: the integers and floats every kind has, then those of the
// kind's own class, read from the kind's "tekipara/<name>.bin".
#include <cstdint>

#include "game/enemies/para_parameters.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/four_char_id.h"

class TekiParameters : public Node {
public:
    static constexpr int kCommonIntCount = 20;
    static constexpr int kCommonFloatCount = 50;
    static constexpr int kIdCount = 8;
    // The file versions: what each one lacks is filled in after reading.
    static constexpr std::int32_t kVersion0615 = 7;
    static constexpr std::int32_t kVersion0823 = 8;
    static constexpr std::int32_t kVersion0908 = 9;
    static constexpr std::int32_t kVersion0925 = 10;
    static constexpr std::int32_t kLatestVersion = 11;

    enum IntIndex {
        kCorpseType,
        kShadowType,
        kCullingType,
        kSpawnType,
        kSpawnCount,
        kAnimationType,
        kCarcassSize,
        kModelType,
        kLightType,
        kSwallowCount,
        kFlickBudlCount1,
        kFlickBudlCount2,
        kFlickBudlCount3,
        kFlickDamageCount1,
        kFlickDamageCount2,
        kFlickDamageCount3,
        kFlickDamageCount4,
        kSpawnPelletScaleOff,
        kSpawnPelletForward,
        kIparaReserved1,
    };
    enum FloatIndex {
        kLife,
        kScale,
        kWeight,
        kWalkVelocity,
        kRunVelocity,
        kTurnVelocity,
        kVisibleRange,
        kVisibleAngle,
        kAttackableRange,
        kAttackableAngle,
        kAttackRange,
        kAttackHitRange,
        kAttackPower,
        kAttackWaitPeriod,
        kUnguardedPeriod,
        kDangerTerritoryRange,
        kSafetyTerritoryRange,
        kLifeGaugeOffset,
        kShadowSize,
        kRippleScale,
        kCorpseSize,
        kCorpseHeight,
        kSpawnDistance,
        kSpawnHeight,
        kSpawnVelocity,
        kLifePeriod,
        kMessageRange,
        kWarnPeriod,
        kVisibleHeight,
        kFlightHeight,
        kDamageMotionPeriod,
        kDamageMotionAmplitude,
        kFlickProbability,
        kUpperFlickPower,
        kLowerFlickPower,
        kUpperAttackPower,
        kLowerAttackPower,
        kLifeRecoverRate,
        kTraceAngle,
        kSpawnPelletVelocityHorizontal,
        kSpawnPelletVelocityVertical,
        kCorpseVelocityHorizontal,
        kCorpseVelocityVertical,
        kBombDamageRate,
        kCollisionRadius,
        kLowerRange,
        kFparaReserved4,
        kFparaReserved3,
        kFparaReserved2,
        kFparaReserved1,
    };

    // A set of `intCount` and `floatCount` values with the common descriptors and defaults; the
    // entries after the common ones have no name until a kind class names them.
    TekiParameters(int intCount, int floatCount);
    // The class of an enemy kind, with its counts, descriptors and defaults; null for the kinds
    // that have none (and for numbers that are no kind). Made on the current game heap.
    static TekiParameters* createForKind(int kind);
    // Whether the kind has a parameter class, and its counts.
    static bool kindHasClass(int kind);
    static int kindIntCount(int kind);
    static int kindFloatCount(int kind);

    // The file: version, eight ids, then the values that version holds (the counts are the class's).
    void read(Stream& stream) override;

    std::int32_t getI(int index) const { return params.getI(index); }
    float getF(int index) const { return params.getF(index); }

    std::int32_t version = 0;
    FourCharId ids[kIdCount];
    ParaMultiParameters params;
    ParaDescriptor<int> intNames[ParaParameters<int>::kCapacity];
    ParaDescriptor<float> floatNames[ParaParameters<float>::kCapacity];

protected:
    // Names the kind class's own entries and sets its defaults, common ones included.
    void applyKindClass(int kind);
};

// The class of one enemy kind: the common set with the kind's counts, entries and defaults.
template <int Kind>
class TekiKindParameters : public TekiParameters {
public:
    TekiKindParameters() : TekiParameters(kindIntCount(Kind), kindFloatCount(Kind)) { applyKindClass(Kind); }
};

// The kinds' classes by the names the enemies' code knows them by.
using TaiOtimotiParameters = TekiKindParameters<0>;
using TaiIwagenParameters = TekiKindParameters<1>;
using TaiIwagonParameters = TekiKindParameters<2>;
using TaiRuzidiParameters = TekiKindParameters<3>;
using TaiSwallowParameters = TekiKindParameters<4>;
using TaiMizigenParameters = TekiKindParameters<5>;
using TaiMizinkoParameters = TekiKindParameters<6>;
using TaiPalmParameters = TekiKindParameters<7>;
using TaiCollecParameters = TekiKindParameters<8>;
using TaiKinokoParameters = TekiKindParameters<9>;
using TaiShellParameters = TekiKindParameters<10>;
using TaiNapkidParameters = TekiKindParameters<11>;
using TaiHollecParameters = TekiKindParameters<12>;
using TaiPearlParameters = TekiKindParameters<13>;
using TaiRocpearlParameters = TekiKindParameters<14>;
using TAItankParameters = TekiKindParameters<15>;
using TAImarParameters = TekiKindParameters<16>;
using TAIbeatleParameters = TekiKindParameters<17>;
using TAIkabekuiAParameters = TekiKindParameters<18>;
using TAIkabekuiBParameters = TekiKindParameters<19>;
using TAIkabekuiCParameters = TekiKindParameters<20>;
using TAItamagoParameters = TekiKindParameters<21>;
using TAIdororoParameters = TekiKindParameters<22>;
using TAIhibaAParameters = TekiKindParameters<23>;
using TAImiurinParameters = TekiKindParameters<24>;
using TAIotamaParameters = TekiKindParameters<25>;
using TAIusubaParameters = TekiKindParameters<26>;
using TaiCatfishParameters = TekiKindParameters<30>;
using TaiBlackRuzidiParameters = TekiKindParameters<31>;
using TaiBlackSwallowParameters = TekiKindParameters<32>;
using TaiBlackFrogParameters = TekiKindParameters<33>;
