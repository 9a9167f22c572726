#pragma once

#include <bitset>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace vantelo::core {

using Json = nlohmann::ordered_json;

/** One field of a window's state: the name the view knows it by, and its member. */
template <typename State, typename T>
struct Field {
    const char* name;
    T State::*member;
};

/**
 * The one list of a state's fields, in the order the view receives them. Each state struct
 * specialises it with `static constexpr std::tuple fields{Field{"name", &State::name}, …}`; the count,
 * the visitor and every index are taken from it, so nothing else lists the fields again.
 */
template <typename State>
struct FieldTable;

template <typename State>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<std::remove_const_t<decltype(FieldTable<State>::fields)>>;

/** Which fields of a state a patch names. */
template <typename State>
using FieldSet = std::bitset<kFieldCount<State>>;

/** Calls visit(name, member) for every field of the table, in its order. */
template <typename State, typename Visitor>
void forEachField(Visitor&& visit)
{
    std::apply([&](const auto&... field) { (visit(field.name, field.member), ...); }, FieldTable<State>::fields);
}

namespace detail {

template <typename Member>
struct MemberOf;

template <typename State, typename T>
struct MemberOf<T State::*> {
    using Owner = State;
};

template <typename A, typename B>
constexpr bool sameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

} // namespace detail

/** The state a member pointer belongs to. */
template <auto Member>
using StateOf = typename detail::MemberOf<decltype(Member)>::Owner;

/** Where a member sits in its state's table; a member the table lacks does not compile. */
template <auto Member>
consteval std::size_t fieldIndex()
{
    using State = StateOf<Member>;
    std::size_t found = kFieldCount<State>;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
            ((found = found == kFieldCount<State> && detail::sameMember(field.member, Member) ? index : found, ++index),
                ...);
        },
        FieldTable<State>::fields);
    if (found == kFieldCount<State>)
        throw "the member is missing from its state's field table";
    return found;
}

/** The set of the given members of one state, to test a patch against. */
template <auto First, auto... Rest>
FieldSet<StateOf<First>> fieldSet()
{
    FieldSet<StateOf<First>> set;
    set.set(fieldIndex<First>());
    (set.set(fieldIndex<Rest>()), ...);
    return set;
}

/** The named fields of `state` as a JSON object, in the table's order, each written by `valueJson`. */
template <typename State, typename ValueJson>
Json fieldsJson(const State& state, const FieldSet<State>& fields, ValueJson&& valueJson)
{
    Json patch = Json::object();
    std::size_t index = 0;
    forEachField<State>([&](const char* name, auto member) {
        if (fields.test(index++))
            patch[name] = valueJson(state.*member);
    });
    return patch;
}

/** Every field of `state` as a JSON object. */
template <typename State, typename ValueJson>
Json wholeStateJson(const State& state, ValueJson&& valueJson)
{
    return fieldsJson(state, FieldSet<State>().set(), std::forward<ValueJson>(valueJson));
}

/** Where a member sits in its state's table, for a member pointer known only at run time; none is the count. */
template <typename State, typename T>
std::size_t fieldIndexOf(T State::*member)
{
    std::size_t index = 0, found = kFieldCount<State>;
    forEachField<State>([&](const char*, auto field) {
        if (detail::sameMember(field, member))
            found = index;
        ++index;
    });
    return found;
}

} // namespace vantelo::core
