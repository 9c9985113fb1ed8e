#pragma once
// Every message box of the program goes through showMessageBox(), so that the GUI shows a
// real modal box while tests and command-line tools record or print the message instead.

#include <QString>
#include <functional>

enum class MsgIcon { Error, Information, Warning, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

using MessageBoxHandler =
    std::function<MsgResult(MsgIcon icon, MsgButtons buttons, const QString& text)>;

// Shows a message box through the installed handler. Safe to call from any thread: a call
// from another thread is carried out on the main thread, which the caller then waits for.
MsgResult showMessageBox(MsgIcon icon, MsgButtons buttons, const QString& text);

// Installs a handler and returns the one it replaces. Without one, messages go to standard
// error and the answer is the safe default (Ok, or No for questions).
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
