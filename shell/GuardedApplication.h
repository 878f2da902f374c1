#pragma once

#include <QApplication>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The program's application object: an exception that escapes an event handler is shown in
// an error box and the program carries on, since no exception may cross Qt's event loop.
class TGuardedApplication : public QApplication
{
    Q_OBJECT

public:
    TGuardedApplication(int &argc, char **argv);

    bool notify(QObject *AReceiver, QEvent *AEvent) override;

    // Runs AWork; an exception it raises is shown with ErrorMsg (a non-exception as an empty
    // message) and answers false.
    static bool Guard(const std::function<bool()> &AWork);

    // Runs a user's command under Guard: what it raises ends as the window's refusal.
    static void RunCommand(const std::function<void()> &ACommand);
};

namespace GuardedCommand {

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
        static_assert(N > 0, "the command's handler takes none of the signal's arguments");
        if constexpr (N > 0)
            CallLeading<N - 1>(AWork, AArgs);
    }
}

} // namespace GuardedCommand

// Connects a user's command (a click, a chosen menu item, an activated entry) to its handler
// through the guard: a refusal the handler raises is shown in the window's error box and
// never unwinds through Qt's signal emission, which is built without exception clean-ups
// (a clicked button would never let go of the weak pointer it holds on itself). Every
// window connects its commands this way.
template <typename S, typename Signal, typename R, typename Slot>
QMetaObject::Connection ConnectCommand(S *ASender, Signal ASignal, R *AReceiver, Slot ASlot)
{
    auto work = GuardedCommand::Callable(AReceiver, std::move(ASlot));
    return QObject::connect(ASender, ASignal, AReceiver, [work](auto &&...AArgs) mutable {
        auto args = std::forward_as_tuple(AArgs...);
        TGuardedApplication::RunCommand([&] { GuardedCommand::CallLeading<sizeof...(AArgs)>(work, args); });
    });
}
