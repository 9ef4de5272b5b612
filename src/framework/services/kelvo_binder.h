#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {

// "int", "game::PoliceStation": the type's name with its namespaces.
std::string FullTypeName(const std::type_info& type);

// A key of the binder: any value with == and std::hash, compared by its own equality. Keys of
// two different types never match. Texts are kept as std::string, so "a" and
// std::string("a") are one key; pointers compare by address.
class BindKey {
public:
    template <typename K>
    requires(!std::is_same_v<std::remove_cvref_t<K>, BindKey>) BindKey(K&& key)
        : _holder(std::make_shared<Holder<Stored<K>>>(std::forward<K>(key))) {}

    bool operator==(const BindKey& other) const { return _holder->Equals(*other._holder); }
    std::size_t Hash() const { return _holder->Hash(); }
    // The key as log lines show it: its formatted value, or else its type's full name.
    std::string Text() const { return _holder->Text(); }

private:
    template <typename K>
    using Stored = std::conditional_t<std::is_convertible_v<K, std::string_view>, std::string,
                                      std::decay_t<K>>;

    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual bool Equals(const HolderBase& other) const = 0;
        virtual std::size_t Hash() const = 0;
        virtual std::string Text() const = 0;
    };

    template <typename V>
    struct Holder final : HolderBase {
        template <typename K>
        explicit Holder(K&& key) : value(std::forward<K>(key)) {}

        bool Equals(const HolderBase& other) const override {
            const auto* same = dynamic_cast<const Holder*>(&other);
            return same && same->value == value;
        }
        std::size_t Hash() const override { return std::hash<V>{}(value); }
        std::string Text() const override {
            if constexpr (std::is_enum_v<V>) {
                return fmt::format("{}", static_cast<std::underlying_type_t<V>>(value));
            } else if constexpr (fmt::is_formattable<V>::value) {
                return fmt::format("{}", value);
            } else if constexpr (std::is_pointer_v<V>) {
                return FullTypeName(typeid(std::remove_cv_t<std::remove_pointer_t<V>>));
            } else {
                return FullTypeName(typeid(V));
            }
        }

        V value;
    };

    std::shared_ptr<const HolderBase> _holder;
};

struct BindKeyHash {
    std::size_t operator()(const BindKey& key) const { return key.Hash(); }
};

// Values by key and value type. Misuse is never an error: it writes a warning and leaves the
// store as it was. Main thread only.
class IKelvoBinder {
public:
    virtual ~IKelvoBinder() = default;

    // Keeps an existing value of TValue under the key.
    template <typename TValue>
    void RegisterBind(const BindKey& key, TValue value) {
        RegisterValue(key, KeyOf<TValue>(), typeid(TValue), std::any(std::move(value)));
    }

    // Empty when the key or its TValue is missing.
    template <typename TValue>
    std::optional<TValue> Bind(const BindKey& key) {
        const std::any* found = FindValue(key, KeyOf<TValue>(), typeid(TValue));
        if (!found)
            return std::nullopt;
        return *std::any_cast<TValue>(found);
    }

    // The key stays, even when it holds nothing any more.
    template <typename TValue>
    void RemoveBind(const BindKey& key) {
        RemoveValue(key, KeyOf<TValue>(), typeid(TValue));
    }

    // The key with every value it holds.
    virtual void RemoveBindKey(const BindKey& key) = 0;
    virtual void RemoveAllBinds() = 0;

protected:
    virtual void RegisterValue(const BindKey& key, TypeKey valueType,
                               const std::type_info& valueInfo, std::any value) = 0;
    virtual const std::any* FindValue(const BindKey& key, TypeKey valueType,
                                      const std::type_info& valueInfo) = 0;
    virtual void RemoveValue(const BindKey& key, TypeKey valueType,
                             const std::type_info& valueInfo) = 0;
};

class KelvoBinder : public IKelvoBinder, public IService {
public:
    void RemoveBindKey(const BindKey& key) override;
    void RemoveAllBinds() override { _binds.clear(); }
    void Remove() override {}

protected:
    void RegisterValue(const BindKey& key, TypeKey valueType, const std::type_info& valueInfo,
                       std::any value) override;
    const std::any* FindValue(const BindKey& key, TypeKey valueType,
                              const std::type_info& valueInfo) override;
    void RemoveValue(const BindKey& key, TypeKey valueType,
                     const std::type_info& valueInfo) override;

private:
    struct BindContainer {
        std::unordered_map<TypeKey, std::any> ValueDictionary;
    };
    std::unordered_map<BindKey, BindContainer, BindKeyHash> _binds;
};

}  // namespace kelvo
