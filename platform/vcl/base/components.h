// components.h — TComponent, the class library's named object owned by another (no Qt at all),
// and TNotifyEvent. The message-loop timer TTimer is in timer.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/base/classes.h"

// Sender is the component that raises the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---------------------------------------------------------------------------
// TComponent: a named object owned by another. The owner frees what it owns when it
// is freed; a component freed earlier leaves its owner's list by itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    // The owned component of that name (compared without case), or nullptr.
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // The class's name as the class library would give it ("TButton", "TFZarnellCancel").
    virtual std::string ClassName() const;
    bool Destroying() const { return destroying_; }

protected:
    // Derived destructors that free owned components before their own members go.
    void DestroyComponents();
    void MarkDestroying() { destroying_ = true; }

private:
    TComponent* owner_ = nullptr;
    std::string name_;
    std::intptr_t tag_ = 0;
    std::vector<TComponent*> components_;
    bool destroying_ = false;
};

