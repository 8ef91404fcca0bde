/*
 * Decides whether texts are joined with spaces, and maps card upgrades to inline icon markup. The
 * spacing flag is static, so one call changes what the header's space and dash helpers return from
 * then on.
 */
#include "core/strings.h"

namespace marchbrute::core {

void Strings::ToggleSpacesForLanguage(std::string_view languageName) {
    // Starting from true restores spaces when the previous language had none.
    usesSpaces = true;
    for (auto language : languagesWithoutSpaces) {
        if (language == languageName)
            usesSpaces = false;
    }
}

std::string_view Strings::InlineIconByUpgrade(Upgrade upgrade) {
    switch (upgrade) {
        case Upgrade::Cantrip:
            return "<zwsp><sprite=\"upgrades\" name=\"cantrip\">";
        case Upgrade::Shield:
            return "<zwsp><sprite=\"upgrades\" name=\"shield\">";
        case Upgrade::DiagonalSplash:
            return "<zwsp><sprite=\"upgrades\" name=\"splash-diagonal\">";
        case Upgrade::OrthogonalSplash:
            return "<zwsp><sprite=\"upgrades\" name=\"splash-orthogonal\">";
        case Upgrade::Purify:
            return "<zwsp><sprite=\"upgrades\" name=\"purify\">";
    }
    return "";
}

}  // namespace marchbrute::core
