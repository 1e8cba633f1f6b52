#pragma once
// Barometric helpers of the fused elevation (international barometric formula,
// h = 44,330 m x (1 - (p / p0)^(1/5.255))) and the small types the application state uses to
// judge GPS anchor candidates. Pressures are hectopascals and usable only when finite and within
// 300...1,200 hPa; heights are metres; times are Instants.
// Thread rule: pure functions and plain values.

#include "model/ElevationAnchor.h"
#include "model/Instant.h"

#include <optional>
#include <utility>

namespace ElevationFusion {

inline constexpr double formulaScaleM = 44330.0;
inline constexpr double formulaExponent = 0.19029495718363465;  // 1 / 5.255
inline constexpr double minUsableHPA = 300.0;
inline constexpr double maxUsableHPA = 1200.0;
inline constexpr double driftThresholdM = 3.0;
inline constexpr double ageLimitSeconds = 1800.0;
inline constexpr double minElevationM = -500.0;
inline constexpr double maxElevationM = 9000.0;

/// Present, finite and within 300...1,200 hPa (both ends included).
bool isUsablePressure(std::optional<double> hPa);

/// Height of pressure p above the level of reference pressure p0 (positive when p < p0);
/// absent when either pressure is not usable.
std::optional<double> relativeAltitude(double pressureHPA, double referenceHPA);

/// True when both the anchor's and the current pressure are usable and the height they imply
/// differs from the anchor's by more than 3 m.
bool isDrifting(const std::optional<ElevationAnchor>& anchor, std::optional<double> pressureHPA);

enum class AnchorStatus {
    none,
    fresh,
    drifting,
    aged
};

/// none without an anchor; drifting before aged (older than 1,800 s); fresh otherwise.
AnchorStatus anchorStatus(const std::optional<ElevationAnchor>& anchor,
                          std::optional<double> pressureHPA, Instant now);

/// The verdict on a GPS anchor candidate. Equal when the same case and, for replace, equal anchors.
class Decision {
public:
    enum class Kind {
        replace,
        keep,
        reject
    };

    static Decision replace(ElevationAnchor candidate) { return Decision(Kind::replace, std::move(candidate)); }
    static Decision keep() { return Decision(Kind::keep, std::nullopt); }
    static Decision reject() { return Decision(Kind::reject, std::nullopt); }

    Kind kind() const { return m_kind; }
    /// The new anchor of a replace decision; nothing for keep and reject.
    const std::optional<ElevationAnchor>& anchor() const { return m_anchor; }

    friend bool operator==(const Decision& a, const Decision& b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::replace || *a.m_anchor == *b.m_anchor);
    }

private:
    Decision(Kind kind, std::optional<ElevationAnchor> anchor) : m_kind(kind), m_anchor(std::move(anchor)) {}

    Kind m_kind;
    std::optional<ElevationAnchor> m_anchor;
};

}  // namespace ElevationFusion
