#include "store/settings/ini_document.h"

#include "store/text/cp932.h"

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument document;
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArray line = text.mid(pos, end - pos);
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']') && line.size() >= 2) {
            document.sections_.push_back({line.mid(1, line.size() - 2), {}});
            continue;
        }
        if (!document.sections_.empty())
            document.sections_.back().lines.append(line);
    }
    return document;
}

const IniDocument::Section* IniDocument::findSection(const QByteArray& name) const
{
    for (const Section& section : sections_) {
        if (cp932::equalsIgnoreCase(section.name, name))
            return &section;
    }
    return nullptr;
}

qsizetype IniDocument::findKey(const Section& section, const QByteArray& key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const QByteArray& line = section.lines[i];
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && cp932::equalsIgnoreCase(QByteArrayView(line).first(equals), key))
            return i;
    }
    return -1;
}

std::optional<QByteArray> IniDocument::value(const QByteArray& section, const QByteArray& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const qsizetype index = findKey(*found, key);
    if (index < 0)
        return std::nullopt;
    const QByteArray& line = found->lines[index];
    return line.mid(line.indexOf('=') + 1);
}

void IniDocument::setValue(const QByteArray& section, const QByteArray& key,
                           const QByteArray& value)
{
    auto* found = const_cast<Section*>(findSection(section));
    if (!found) {
        sections_.push_back({section, {}});
        found = &sections_.back();
    }
    const QByteArray line = key + '=' + value;
    const qsizetype index = findKey(*found, key);
    if (index >= 0)
        found->lines[index] = line;
    else
        found->lines.append(line);
}

QByteArray IniDocument::serialize() const
{
    QByteArray text;
    for (const Section& section : sections_) {
        text += '[' + section.name + "]\r\n";
        for (const QByteArray& line : section.lines)
            text += line + "\r\n";
        text += "\r\n";
    }
    return text;
}
