// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <exception>
#include <string>

// A failure of an operation, carrying an error number and the platform's
// description. Guarded procedures catch it and show the error report; the
// numbers follow the classic runtime's numbering so that callers can test for
// the ones they handle (70 access denied, 76 path not found, ...). Every
// failure carries one of these numbers: a system's own code (an errno value,
// an IPP status) is mapped to one of them and kept in the description, so it
// can never pass for another failure.
class Failure : public std::exception {
public:
    enum Number : int {
        InvalidProcedureCall = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        DivisionByZero = 11,
        TypeMismatch = 13,
        FileNotFound = 53,
        DeviceIOError = 57,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
        BufferTooSmall = 20476,
    };

    Failure(int number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_what(m_description.toStdString())
    {
    }

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};
