#include "platform/StopFlag.h"

std::atomic<bool>& ProgramStop() {
    static std::atomic<bool> flag{false};
    return flag;
}
