#include "collect/PageRenderer.h"

#include <atomic>

namespace {

std::atomic<IPageRenderer*> registered{nullptr};

} // namespace

void SetPageRenderer(IPageRenderer* renderer) {
    registered.store(renderer);
}

IPageRenderer* PageRenderer() {
    return registered.load();
}
