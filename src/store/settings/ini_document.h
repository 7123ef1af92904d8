#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <vector>

// An INI-style settings file held in memory. Reading keeps every section and
// key, known or not, in its place, so a rewrite changes only what was set.
// Layout when written: "[name]" CR LF, one "key=value" CR LF per key, then an
// empty line; comments (";" lines), empty lines and lines before the first
// section are not kept.
class IniDocument {
public:
    // Splits at CR LF, lone CR or lone LF; a NUL byte ends the text.
    static IniDocument parse(const QByteArray& bytes);

    // The value after the first "=" of the first line of the section whose text
    // before that "=" equals `key`. Section names and keys are compared without
    // regard to case; of two sections with one name the first is found.
    // The view stays valid while the document lives unchanged.
    std::optional<QByteArrayView> value(QByteArrayView section, QByteArrayView key) const;

    // Replaces the key's line in place, or appends it to its section, or
    // appends a new section at the end.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QByteArray serialize() const;

private:
    struct Section {
        QByteArray name;
        QList<QByteArray> lines;
    };
    const Section* findSection(QByteArrayView name) const;
    static qsizetype findKey(const Section& section, QByteArrayView key);

    std::vector<Section> sections_;
};
