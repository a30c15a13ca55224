// SPDX-License-Identifier: MIT
#pragma once

// What a printout looks like: the print settings of a run, and the few a
// single file may have of its own. One table holds each setting's key in
// the settings file, its range or choices, its default and the text
// printer's arguments for it; the Print Settings dialog, the settings file
// and the text printer's command line all read that table. Every default is
// today's printout, and a setting at its default adds no argument, so a
// user who never changes a setting prints exactly what was always printed,
// with the same command line.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <span>

enum class PrintSetting {
    Copies,
    Sides,
    PagesPerSheet,
    Orientation,
    Paper,
    FontSize,
    Header,
    LineNumbers,
    CutLines,
    OutputFace,
};

struct PrintSettingRow {
    enum class Kind {
        Whole, // a whole number from minimum to maximum
        Number, // a number from minimum to maximum, at most one decimal
        Choice, // one of choices
        Name, // a printer's media name: any text without blanks or quotes
        Flag, // "0" or "1"
    };

    PrintSetting setting;
    const char* key; // in the settings file, the program's section
    Kind kind;
    double minimum;
    double maximum;
    std::span<const char* const> choices;
    const char* defaultValue;
};

// The table, in the order of PrintSetting.
std::span<const PrintSettingRow> printSettingRows();
const PrintSettingRow& printSettingRow(PrintSetting setting);

// The values every setting of the table has, as the settings file keeps
// them ("2", "two-sided-long-edge", "1").
class PrintSettings {
public:
    static constexpr int Count = int(PrintSetting::OutputFace) + 1;
    // The Sides value of two-sided by hand: fronts first, then the backs.
    static constexpr const char* ManualTwoSided = "manual";

    // Every setting at its default.
    PrintSettings();

    QString value(PrintSetting setting) const { return m_values[size_t(setting)]; }
    int whole(PrintSetting setting) const;
    double number(PrintSetting setting) const;
    bool flag(PrintSetting setting) const;

    // Sets the value when it is a valid one for the setting (a number is
    // written as the table keeps it: "2", "10.5"); false and unchanged
    // otherwise.
    bool set(PrintSetting setting, const QString& value);
    void reset(PrintSetting setting);
    bool isDefault(PrintSetting setting) const;

    // The text a value is kept as, or nullopt when it is not valid for the
    // setting: blanks around it are dropped, a number is written without
    // trailing zeros.
    static std::optional<QString> normalized(PrintSetting setting, const QString& value);

    // The settings as a store keeps them. read asks each key (nullopt when
    // it is absent, which means the default); a value that is not valid
    // gives the default, and its key goes to replaced. write hands on each
    // key whose value differs from what read saw, so that an untouched key
    // stays as it is (absent when it was).
    static PrintSettings read(
        const std::function<std::optional<QString>(const QString& key)>& stored, QStringList* replaced = nullptr);
    void write(const std::function<void(const QString& key, const QString& value)>& store,
        const std::function<std::optional<QString>(const QString& key)>& stored) const;

    // The text printer's arguments for these settings, none for a setting
    // at its default:
    //   -n COPIES -o collate=true
    //   -o sides=two-sided-long-edge|two-sided-short-edge
    //   -o sides=one-sided (two-sided by hand: the run adds --fronts or
    //      --backs to each of its jobs)
    //   -o number-up=2|4
    //   -o landscape
    //   -o media=NAME
    //   --font-size=POINTS
    //   --header=listing|none
    //   --line-numbers
    //   --cut-lines
    // OutputFace gives none: it orders the run's jobs.
    QStringList arguments() const;

    // Sides is "manual": printed one side at a time, the stack turned over
    // between the fronts and the backs.
    bool isManualTwoSided() const;

    bool operator==(const PrintSettings& other) const = default;

private:
    std::array<QString, Count> m_values;
};

// True for page ranges as CUPS reads them ("1-3,7,10-", "-5"): each range's
// pages from 1, the first not past the last. Both text printers read -P by
// this rule.
bool isPageRanges(QStringView text);

// A file's own settings, which take the place of the run's for that file:
// its copies, its pages and its sides. Absent parts are the run's.
struct FileSettings {
    std::optional<int> copies;
    QString pages; // a page list such as "1-3,7"; empty: every page
    std::optional<QString> sides;

    bool isEmpty() const { return !copies && pages.isEmpty() && !sides; }
    bool operator==(const FileSettings& other) const = default;

    // The run's settings with this file's own in their place.
    PrintSettings over(const PrintSettings& run) const;
    // The text printer's arguments for the page list ("-P 1-3"), none when
    // every page prints.
    QStringList pageArguments() const;
    // The text printer's arguments for this file: the run's settings with
    // the file's own in their place, and its pages.
    QStringList arguments(const PrintSettings& run) const;

    // True for a page list a person writes for a file: pages and ranges
    // such as "1-3,7,10-", each page from 1 and at most six digits, each
    // range forwards; always one the text printers take (isPageRanges).
    static bool isPageList(QStringView text);
};
