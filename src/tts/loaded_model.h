#pragma once

#include <memory>
#include <mutex>

namespace qor {

/// The loaded synthesiser object of a model engine (none until a load succeeds). The reference
/// is read and replaced under its lock only, never held while loading or synthesising; a
/// synthesis in flight keeps the object it read alive.
/// Queue: any (guarded by lock).
template <typename Model>
class LoadedModel final {
public:
    std::shared_ptr<Model> get() const {
        std::lock_guard guard(lock);
        return model;
    }
    /// nullptr unloads.
    void set(std::shared_ptr<Model> newModel) {
        std::lock_guard guard(lock);
        model = std::move(newModel);
    }
    bool isPresent() const { return get() != nullptr; }

private:
    mutable std::mutex lock;
    std::shared_ptr<Model> model;
};

}  // namespace qor
