// components.cpp — component ownership and the message-loop timer.
#include "platform/vcl/base/components.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <typeinfo>

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    // owner_ already equals AOwner here, so InsertComponent skips its hand-over branch and simply
    // appends.
    if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    // Children go while this list still exists, because each child's destructor calls back into
    // RemoveComponent on its owner.
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    destroying_ = true;
    // Each component leaves the list from its own destructor.
    while (!components_.empty()) {
        // Newest first. back() is read afresh on each pass, since a child's destructor may free
        // siblings and shrink the list.
        TComponent* c = components_.back();
        delete c;
        if (!components_.empty() && components_.back() == c) components_.pop_back();
    }
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component) return;
    // Leaving the old owner first keeps a component in one list at a time, so two owners never
    // both delete it.
    if (component->owner_ && component->owner_ != this) component->owner_->RemoveComponent(component);
    component->owner_ = this;
    if (std::find(components_.begin(), components_.end(), component) == components_.end())
        components_.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
    // The link is cleared only if it points here; calling this for another owner's component
    // leaves that ownership intact.
    if (component && component->owner_ == this) component->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) ==
                          std::toupper(static_cast<unsigned char>(y));
               });
    };
    // Searches direct children only, in insertion order, and the first match wins. An empty name
    // finds nothing, even though unnamed components exist.
    for (TComponent* c : components_)
        if (!name.empty() && same(c->Name(), name)) return c;
    return nullptr;
}

std::string TComponent::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // The class library's names carry no namespace.
    const auto template_start = name.find('<');
    // Searching backwards from the first '<' ignores qualifiers inside template arguments:
    // "ns::TBox<ns::TItem>" becomes "TBox<ns::TItem>". Without a '<' the whole name is searched.
    const auto colon = name.rfind("::", template_start);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}
