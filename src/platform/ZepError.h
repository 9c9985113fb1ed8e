#pragma once
// The program's own exceptions: a base that carries one message text, and the standard
// conversion error of a text that holds no number.

#include <QString>
#include <stdexcept>

class ZepError : public std::runtime_error {
public:
    explicit ZepError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class EConvertError : public ZepError {
public:
    using ZepError::ZepError;
};
