// The fields of a statement and of a fee line, listed once, in declaration order, for the code that
// must handle every field alike: the parse cache's codec and the tests' dumps and comparisons.
//
// A field is a QString, a double, a long long, a QDate, a code (an enum with its last value named by
// last_code below), a std::optional or a std::vector of one of these, a std::pair of two, or a record with
// its own list here (FeeLine, Warning, Statement). Code that visits
// fields handles exactly these shapes and refuses to compile on any other, so that a field of a new
// shape cannot be passed over quietly.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/statement.h"

namespace corvane {

template <class R, class T>
struct Field {
    const char* name;
    T R::*member;
};

template <class R, class T>
constexpr Field<R, T> field(const char* name, T R::*member) {
    return {name, member};
}

// The list of a record's fields; only the records below have one.
template <class R>
struct FieldList;

template <>
struct FieldList<FeeLine> {
    static constexpr auto fields = std::tuple{
        field("label", &FeeLine::label),
        field("category", &FeeLine::category),
        field("amount_ex", &FeeLine::amount_ex),
    };
};

template <>
struct FieldList<Warning> {
    static constexpr auto fields = std::tuple{
        field("code", &Warning::code),
        field("figures", &Warning::figures),
    };
};

template <>
struct FieldList<Statement> {
    static constexpr auto fields = std::tuple{
        field("app", &Statement::app),
        field("kind", &Statement::kind),
        field("file", &Statement::file),
        field("invoice_no", &Statement::invoice_no),
        field("issued", &Statement::issued),
        field("period_from", &Statement::period_from),
        field("period_to", &Statement::period_to),
        field("branch", &Statement::branch),
        field("sales_inc", &Statement::sales_inc),
        field("orders", &Statement::orders),
        field("lines", &Statement::lines),
        field("detail", &Statement::detail),
        field("vat", &Statement::vat),
        field("total_inc", &Statement::total_inc),
        field("net_payout", &Statement::net_payout),
        field("children", &Statement::children),
        field("warnings", &Statement::warnings),
        field("exempt", &Statement::exempt),
        field("month", &Statement::month),
    };
};

template <class R>
concept FieldRecord = requires {
    FieldList<std::remove_const_t<R>>::fields;
};

// Calls f(name, field) for every field of the record in declaration order; the field is a reference,
// const when the record is.
template <FieldRecord R, class F>
void for_each_field(R& record, F&& f) {
    std::apply([&](const auto&... fd) { (f(fd.name, record.*fd.member), ...); },
               FieldList<std::remove_const_t<R>>::fields);
}

// Calls f(name, field of a, field of b) for every field of two records of one type, in declaration order.
template <FieldRecord A, FieldRecord B, class F>
requires std::is_same_v<std::remove_const_t<A>, std::remove_const_t<B>>
void for_each_field_pair(A& a, B& b, F&& f) {
    std::apply([&](const auto&... fd) { (f(fd.name, a.*fd.member, b.*fd.member), ...); },
               FieldList<std::remove_const_t<A>>::fields);
}

// The last value of a code that a field may hold; a stored number beyond it is no code of this build.
constexpr WarningCode last_code(WarningCode) {
    return LAST_WARNING_CODE;
}
template <class T>
concept Code = std::is_enum_v<T> && requires(T t) {
    { last_code(t) } -> std::same_as<T>;
};

// The shapes a field may take, for the code that visits them.
template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;
template <class T>
inline constexpr bool is_pair_v = false;
template <class A, class B>
inline constexpr bool is_pair_v<std::pair<A, B>> = true;
// For the static_assert of a branch no field type reaches.
template <class T>
inline constexpr bool unhandled_field_v = false;

namespace field_check {

// Converts to anything, so that `R{AnyValue{}, …}` compiles exactly up to as many values as the
// aggregate R has fields.
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class R, std::size_t... I>
constexpr bool brace_initialisable(std::index_sequence<I...>) {
    return requires {
        R{(void(I), AnyValue{})...};
    };
}

template <class R, std::size_t N = 0>
constexpr std::size_t aggregate_field_count() {
    if constexpr (brace_initialisable<R>(std::make_index_sequence<N + 1>{}))
        return aggregate_field_count<R, N + 1>();
    else
        return N;
}

template <class A, class B>
constexpr bool same_member(A a, B b) {
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

template <class M, class Tuple>
constexpr std::size_t times_listed(M member, const Tuple& fields) {
    return std::apply(
        [&](const auto&... fd) { return (std::size_t{0} + ... + same_member(member, fd.member)); }, fields);
}

// True when the list names every field of R once: as many entries as R has fields, none twice.
template <class R>
constexpr bool lists_every_field() {
    return std::apply(
        [](const auto&... fd) {
            return sizeof...(fd) == aggregate_field_count<R>() &&
                   ((times_listed(fd.member, FieldList<R>::fields) == 1) && ...);
        },
        FieldList<R>::fields);
}

}  // namespace field_check

// A field added to the record and not to its list above stops the build here.
static_assert(field_check::lists_every_field<FeeLine>(),
              "FieldList<FeeLine> must name every field of FeeLine");
static_assert(field_check::lists_every_field<Warning>(),
              "FieldList<Warning> must name every field of Warning");
static_assert(field_check::lists_every_field<Statement>(),
              "FieldList<Statement> must name every field of Statement");

}  // namespace corvane
