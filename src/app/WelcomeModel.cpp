/*
 * Keeps the onboarding's current and previous page and turns input into page changes. Continue,
 * back, the dots, swipes and the start-page override all go through setPage, which clamps, records
 * the page left and then signals. The text getters index the key arrays with those two fields,
 * while the free functions at the top only compute from their arguments.
 */
#include "app/WelcomeModel.h"

#include "model/TextTable.h"
#include "state/SensorState.h"
#include "state/TestSwitches.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Indexed by page without a bounds check, so a further page needs an entry in each array and a
// change to lastPage and pageCount().
constexpr std::array<K, 3> titleKeys{K::welcomePlaceTitle, K::welcomeCompassTitle, K::welcomeTrailTitle};
constexpr std::array<K, 3> copyKeys{K::welcomePlaceCopy, K::welcomeCompassCopy, K::welcomeTrailCopy};
constexpr std::array<K, 3> continueKeys{K::welcomeStepSave, K::welcomeStepTarget, K::welcomeStepGo};

constexpr int lastPage = 2;

// Clamps before narrowing: 4294967296 gives 2 here, but cast to int first it would become 0.
int clampPage(long long page) { return int(std::clamp<long long>(page, 0, lastPage)); }

}  // namespace

std::optional<int> welcomeStartPage(QStringView value)
{
    // from_chars takes a leading "-" but not "+", and stops at the first non-digit, so the text
    // is checked by hand first: sign, then digits only.
    if (value.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    if (value.front() == u'+' || value.front() == u'-')
        start = 1;
    if (start == value.size())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(size_t(value.size()));
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (i >= start && (c < u'0' || c > u'9'))
            return std::nullopt;
        // from_chars would refuse the plus, so "+2" is parsed as "2" and gives page 1; "-7"
        // becomes 0, then -1, and clamps to 0.
        if (i == 0 && c == u'+')
            continue;
        ascii.push_back(char(c));
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;  // beyond the 64-bit range
    // number - 1 cannot overflow after the clamp of the lower end.
    return clampPage(std::max<std::int64_t>(number, 0) - 1);
}

std::optional<int> welcomePageAfterSwipe(int page, double dx, double dy)
{
    // Written as a negated >= so that a NaN distance is refused too.
    if (!(std::hypot(dx, dy) >= welcomeSwipeMinimum))
        return std::nullopt;
    // A tie is no swipe: (-20, -20) is about 28.3 long and still stops here.
    if (!(std::abs(dx) > std::abs(dy)))
        return std::nullopt;
    // Dragging left goes forward. At either end the same page comes back, so handleSwipe returns
    // true though nothing changes.
    return dx < 0 ? std::min(page + 1, lastPage) : std::max(page - 1, 0);
}

double welcomePhotoSide(double width, double height)
{
    return std::min({width - 40, 0.55 * height, 390.0});
}

WelcomeModel::WelcomeModel(QObject* parent) : ScreenModel(parent) {}

QString WelcomeModel::title() const { return text(titleKeys[size_t(m_page)]); }
QString WelcomeModel::copy() const { return text(copyKeys[size_t(m_page)]); }
QString WelcomeModel::previousTitle() const { return text(titleKeys[size_t(m_previousPage)]); }
QString WelcomeModel::previousCopy() const { return text(copyKeys[size_t(m_previousPage)]); }
QString WelcomeModel::continueLabel() const { return text(continueKeys[size_t(m_page)]); }

QString WelcomeModel::dotLabel(int page)
{
    return QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount());
}

QString WelcomeModel::dotName(int page) { return QStringLiteral("welcome.page.%1").arg(page + 1); }

void WelcomeModel::setPage(int page)
{
    page = clampPage(page);
    if (page == m_page)
        return;
    // Both fields are set before either signal, so a binding that reads them sees a matching pair.
    m_previousPage = m_page;
    m_page = page;
    emit pageChanged();
    emit textsChanged();
}

void WelcomeModel::advance()
{
    if (m_page < lastPage) {
        setPage(m_page + 1);
        return;
    }
    // Comes before finished(), whose receiver may remove the view; with no parts, only the signal
    // is sent.
    if (parts() && parts()->sensors().locationAvailability() != LocationAvailability::denied)
        parts()->sensors().startLocation();
    emit finished();
}

void WelcomeModel::back() { setPage(m_page - 1); }

void WelcomeModel::showPage(int page) { setPage(page); }

bool WelcomeModel::handleSwipe(double dx, double dy)
{
    const auto next = welcomePageAfterSwipe(m_page, dx, dy);
    if (!next)
        return false;
    setPage(*next);
    return true;
}

// Unlike advance() on the last page, this never starts location.
void WelcomeModel::skip() { emit finished(); }

bool WelcomeModel::applyStartPageOverride()
{
    const auto value = environmentValue(QStringLiteral("QS_WELCOME_PAGE"));
    if (!value)
        return false;
    const auto page = welcomeStartPage(*value);
    // A valid value naming the page already shown also returns false.
    if (!page || *page == m_page)
        return false;
    setPage(*page);
    return true;
}
