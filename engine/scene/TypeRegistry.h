#pragma once

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::describe(b); };

// Every component type the scene files may name, by name and by C++ type.
class TypeRegistry {
public:
    // Registers T under name; T::describe(TypeBuilder<T>&) lists its fields and operations.
    // A name or a C++ type can be registered once: a second registration throws
    // std::logic_error and changes nothing.
    template <class T>
    void add(std::string name) {
        refuseDuplicate(name, std::type_index(typeid(T)));
        auto info = std::make_unique<TypeInfo>(name, std::type_index(typeid(T)), callbackMaskOf<T>(),
                                               [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        if constexpr (Describable<T>) {
            TypeBuilder<T> builder(*info);
            T::describe(builder);
        }
        byType_[info->type()] = info.get();
        byName_[std::move(name)] = std::move(info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& all() const { return byName_; }

private:
    void refuseDuplicate(std::string_view name, std::type_index type) const;

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

} // namespace engine
