#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldCopy.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The fields of a plain record that scene data holds inside a component's field (a wheel
// entry of a vehicle, a vehicle model's tuning defaults). A record describes itself once:
//   struct _Wheel {
//       Ref<Wheel> wc; bool steer = false; bool power = false;
//       static void describeRecord(RecordBuilder<_Wheel>& b) {
//           b.field("wc", &_Wheel::wc).field("steer", &_Wheel::steer).field("power", &_Wheel::power);
//       }
//   };
// In scene data a record is an object of its fields; a field left out keeps its default.
template <class R>
class RecordBuilder {
public:
    struct Field {
        std::string name;
        std::function<std::string(const Json&, R&, const ValueContext&)> read;
        std::function<Json(const R&, const ValueContext&)> write;
        std::function<void(const R& original, R& copy, const CopyMap&)> copy;
    };

    template <class V>
    RecordBuilder& field(std::string name, V R::*member) {
        fields_.push_back(Field{std::move(name),
                                [member](const Json& j, R& record, const ValueContext& context) {
                                    return FieldCodec<V>::read(j, record.*member, context);
                                },
                                [member](const R& record, const ValueContext& context) {
                                    return FieldCodec<V>::write(record.*member, context);
                                },
                                [member](const R& original, R& copy, const CopyMap& map) {
                                    copyField(original.*member, copy.*member, map);
                                }});
        return *this;
    }
    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) { R::describeRecord(b); };

template <DescribedRecord R>
const RecordBuilder<R>& recordDescription() {
    static const RecordBuilder<R> description = [] {
        RecordBuilder<R> b;
        R::describeRecord(b);
        return b;
    }();
    return description;
}

template <DescribedRecord R>
struct FieldCodec<R> {
    static std::string typeName() { return "record"; }
    static std::string read(const Json& j, R& out, const ValueContext& context) {
        if (!j.is_object()) return "expected an object of the record's fields";
        const auto& fields = recordDescription<R>().fields();
        R record = out;
        for (const auto& [key, value] : j.items()) {
            const auto* field = findField(fields, key);
            if (!field) return fmt::format("unknown record field '{}' (it has {})", key, fieldNames(fields));
            if (auto error = field->read(value, record, context); !error.empty()) return fmt::format("{}: {}", key, error);
        }
        out = std::move(record);
        return {};
    }
    static Json write(const R& record, const ValueContext& context) {
        Json j = Json::object();
        for (const auto& field : recordDescription<R>().fields()) j[field.name] = field.write(record, context);
        return j;
    }

private:
    using Field = typename RecordBuilder<R>::Field;
    static const Field* findField(const std::vector<Field>& fields, const std::string& name) {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    static std::string fieldNames(const std::vector<Field>& fields) {
        std::string names;
        for (const auto& f : fields) names += (names.empty() ? "" : ", ") + f.name;
        return names;
    }
};

// A copy's record: references inside it follow the copy like any field's.
template <DescribedRecord R>
struct FieldCopy<R> {
    static R copy(const R& original, const CopyMap& map) {
        R out = original;
        for (const auto& field : recordDescription<R>().fields()) field.copy(original, out, map);
        return out;
    }
};

} // namespace engine
