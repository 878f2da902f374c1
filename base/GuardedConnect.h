#pragma once

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one way program code is connected to a signal, a timer or a deferred call: what the
// handler raises is handed to the refusal handler and never unwinds through Qt's signal
// emission, which is built without exception clean-ups (a clicked button would never let go
// of the weak pointer it holds on itself, a timer would stay marked as firing).
namespace Guarded {

// Shows what a handler raised; the window layer installs the one that shows an error box.
using TRefusalHandler = void (*)(std::exception_ptr AError);
void SetRefusalHandler(TRefusalHandler AHandler);

// Runs AWork; what it raises goes to the refusal handler and Run answers false.
bool Run(const std::function<void()> &AWork);

// A member function of a receiver as a callable that answers "not callable" for arguments
// it does not take, so that the leading arguments it does take can be found.
template <typename T, typename M>
struct TMemberCall
{
    T *Receiver;
    M Member;

    template <typename... A>
    std::invoke_result_t<const M &, T *, A...> operator()(A &&...AArgs) const
    {
        return std::invoke(Member, Receiver, std::forward<A>(AArgs)...);
    }
};

template <typename R, typename S>
auto Callable(R *AReceiver, S ASlot)
{
    if constexpr (std::is_member_function_pointer_v<S>)
        return TMemberCall<R, S>{AReceiver, ASlot};
    else
        return ASlot;
}

// Calls AWork with as many of the signal's leading arguments as it takes, as Qt does.
template <std::size_t N, typename F, typename Tuple>
void CallLeading(F &AWork, Tuple &AArgs)
{
    constexpr bool takes = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
    }
    (std::make_index_sequence<N>());
    if constexpr (takes) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(AWork, std::get<I>(AArgs)...);
        }
        (std::make_index_sequence<N>());
    } else {
        static_assert(N > 0, "the handler takes none of the signal's arguments");
        if constexpr (N > 0)
            CallLeading<N - 1>(AWork, AArgs);
    }
}

} // namespace Guarded

// Connects ASignal of ASender to ASlot (a member function of AReceiver, or any callable that
// lives as long as AReceiver) through the guard.
template <typename S, typename Signal, typename R, typename Slot>
QMetaObject::Connection ConnectCommand(S *ASender, Signal ASignal, R *AReceiver, Slot ASlot)
{
    auto work = Guarded::Callable(AReceiver, std::move(ASlot));
    return QObject::connect(ASender, ASignal, AReceiver, [work](auto &&...AArgs) mutable {
        auto args = std::forward_as_tuple(AArgs...);
        Guarded::Run([&] { Guarded::CallLeading<sizeof...(AArgs)>(work, args); });
    });
}

// A deferred call of ASlot (a member function of AReceiver, or a callable) through the guard,
// dropped when AReceiver goes first.
template <typename R, typename Slot>
void SingleShotCommand(int AMilliseconds, R *AReceiver, Slot ASlot)
{
    auto work = Guarded::Callable(AReceiver, std::move(ASlot));
    QTimer::singleShot(AMilliseconds, AReceiver, [work]() mutable { Guarded::Run([&] { std::invoke(work); }); });
}
