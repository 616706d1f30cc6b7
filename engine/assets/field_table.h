// Settings declared once per field, as a property list: the key, the member (or its accessors)
// and the default. The table reads its fields in order through a ValueReader, so a bad value is
// reported and the default kept, and an absent key keeps the default quietly.
//
//   const FieldTable<Camera> kCamera = {
//       {"fieldOfView", &Camera::fieldOfView},       // default: what the member holds
//       {"speed", &Animator::speed, 1.0f},           // default: 1, whatever the member holds
//       {"radius", &SphereCollider::radius, &SphereCollider::SetRadius},  // through accessors
//       {"loop", &AudioSource::SetLoop, false},      // a setter and its default
//       kCollider,                                   // the fields of a base class's table
//   };
//   ComponentRegistry::Register<Camera>("Camera", kCamera);   // or kCamera.Read(c, j, values)
#pragma once

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/assets/value_reader.h"

namespace engine {

namespace field_detail {
template <typename Set>
struct SetterValue;
template <typename R, typename C, typename A>
struct SetterValue<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <typename R, typename C, typename A>
struct SetterValue<R (C::*)(A) noexcept> {
    using type = std::remove_cvref_t<A>;
};
template <typename P>
concept DataMember = std::is_member_object_pointer_v<P>;
template <typename P>
concept Setter = std::is_member_function_pointer_v<P>;
template <typename P>
concept Getter = std::is_member_pointer_v<P>;
template <typename V>
concept Plain = !std::is_member_pointer_v<V>;
}  // namespace field_detail

template <typename T>
class FieldTable {
public:
    class Field {
        template <typename M>
        using Member = std::remove_cvref_t<std::invoke_result_t<M, T&>>;

    public:
        /// A member; its default is what it holds when the settings are read.
        template <field_detail::DataMember M>
        Field(const char* key, M member)
            : read_([key, member](T& target, const nlohmann::json& j, const ValueReader& values) {
                  auto& value = std::invoke(member, target);
                  value = values.Get(j, key, value);
              }) {}
        /// A member and its default.
        template <field_detail::DataMember M, field_detail::Plain D>
        Field(const char* key, M member, const D& fallback)
            : read_([key, member, fallback = Member<M>(fallback)](T& target, const nlohmann::json& j,
                                                                  const ValueReader& values) {
                  std::invoke(member, target) = values.Get(j, key, fallback);
              }) {}
        /// Accessors: get (a member function or a member) gives the default, set takes the value.
        template <field_detail::Getter G, field_detail::Setter S>
        Field(const char* key, G get, S set)
            : read_([key, get, set](T& target, const nlohmann::json& j, const ValueReader& values) {
                  using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
                  std::invoke(set, target, values.Get<V>(j, key, std::invoke(get, std::as_const(target))));
              }) {}
        /// A setter and its default.
        template <field_detail::Setter S, field_detail::Plain D>
        Field(const char* key, S set, const D& fallback)
            : read_([key, set, fallback = typename field_detail::SetterValue<S>::type(fallback)](
                        T& target, const nlohmann::json& j, const ValueReader& values) {
                  std::invoke(set, target, values.Get(j, key, fallback));
              }) {}

        /// Every field of a base class's table, in its place in this one.
        template <typename B>
        requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
            Field(const FieldTable<B>& base)  // NOLINT: a base's fields read as a list entry
            : read_([base](T& target, const nlohmann::json& j, const ValueReader& values) {
                  base.Read(target, j, values);
              }) {}

        void Read(T& target, const nlohmann::json& j, const ValueReader& values) const { read_(target, j, values); }

    private:
        std::function<void(T&, const nlohmann::json&, const ValueReader&)> read_;
    };

    FieldTable(std::initializer_list<Field> fields) : fields_(fields) {}

    /// Every field of target from j, in declaration order.
    void Read(T& target, const nlohmann::json& j, const ValueReader& values) const {
        for (const Field& field : fields_) field.Read(target, j, values);
    }
    /// As a component's settings reader: values are reported at the component being read.
    void operator()(T& target, const nlohmann::json& j, TemplateContext& ctx) const { Read(target, j, ctx.Values()); }

private:
    std::vector<Field> fields_;
};

}  // namespace engine
