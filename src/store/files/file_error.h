#pragma once

#include <QString>

#include <exception>

// A file helper that fails throws this; the window that called it shows the
// message in an error box and stops the action there.
class FileError : public std::exception {
public:
    explicit FileError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "file error"; }

private:
    QString message_;
};
