#include "platform/publisher/PublisherServices.h"

#include "platform/publisher/Tessaly.h"

namespace pg {

PublisherServices::~PublisherServices() {
    Tessaly::Forget(this);
}

void PublisherServices::Post(std::function<void()> callback) {
    if (callback) posted_.push_back(std::move(callback));
}

void PublisherServices::PollInput() {
    Update();
    // Callbacks may ask for more; those wait for the next frame.
    std::vector<std::function<void()>> batch;
    batch.swap(posted_);
    for (auto& callback : batch)
        callback();
}

}  // namespace pg
