#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

// The current user's Internet-zone cookie policy ("1A10"): a run sets it to 0 (allow) and puts
// the earlier value back when it ends. Both operations fail silently.
class IInternetZone {
public:
    virtual ~IInternetZone() = default;
    // Nothing when the setting is missing or unreadable.
    virtual std::optional<qint32> Read1A10() = 0;
    virtual void Write1A10(qint32 value) = 0;
};

// The setting of this system. Linux has no per-user Internet zone, so it reads nothing and
// writes nowhere.
class TSystemInternetZone final : public IInternetZone {
public:
    TSystemInternetZone() = default;
    Q_DISABLE_COPY_MOVE(TSystemInternetZone)

    std::optional<qint32> Read1A10() override;
    void Write1A10(qint32 value) override;
};
