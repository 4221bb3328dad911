#include "platform/net/InternetZone.h"

std::optional<qint32> TSystemInternetZone::Read1A10() {
    return std::nullopt;
}

void TSystemInternetZone::Write1A10(qint32) {}
