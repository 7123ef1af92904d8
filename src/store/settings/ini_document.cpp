/*
 * Parses bytes into named sections of raw lines, which are kept as text, not split into keys.
 * Lookups scan sections and then lines in order, comparing with cp932::equalsIgnoreCase. setValue
 * edits by replacing or appending whole lines, and serialize writes every section back with CR LF
 * line ends.
 */
#include "store/settings/ini_document.h"

#include "store/text/cp932.h"

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument document;
    const qsizetype nul = bytes.indexOf('\0');
    // Without a NUL, indexOf gives -1 and the whole array is parsed.
    const QByteArrayView text = QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        // Only what is kept is copied: a section's name or one of its lines.
        const QByteArrayView line = text.sliced(pos, end - pos);
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']') && line.size() >= 2) {
            // "[]" makes a section with an empty name. A line with a space before "[" is not a
            // section.
            document.sections_.push_back({line.sliced(1, line.size() - 2).toByteArray(), {}});
            continue;
        }
        // Lines before the first section have nowhere to go and are dropped.
        if (!document.sections_.empty())
            document.sections_.back().lines.append(line.toByteArray());
    }
    return document;
}

const IniDocument::Section* IniDocument::findSection(QByteArrayView name) const
{
    for (const Section& section : sections_) {
        if (cp932::equalsIgnoreCase(section.name, name))
            return &section;
    }
    return nullptr;
}

qsizetype IniDocument::findKey(const Section& section, QByteArrayView key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const QByteArray& line = section.lines[i];
        const qsizetype equals = line.indexOf('=');
        // Only the first "=" splits, so a key can never contain "=". A line without "=" is kept
        // but never matches.
        if (equals >= 0 && cp932::equalsIgnoreCase(QByteArrayView(line).first(equals), key))
            return i;
    }
    return -1;
}

std::optional<QByteArrayView> IniDocument::value(QByteArrayView section, QByteArrayView key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const qsizetype index = findKey(*found, key);
    if (index < 0)
        return std::nullopt;
    const QByteArrayView line = found->lines[index];
    // For "key=a=b" the value is "a=b". The view points into the line owned by sections_.
    return line.sliced(line.indexOf('=') + 1);
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    auto* found = const_cast<Section*>(findSection(section));
    if (!found) {
        sections_.push_back({section.toByteArray(), {}});
        // found is taken after push_back, because the push may move the vector's sections.
        found = &sections_.back();
    }
    QByteArray line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append('=').append(value);
    const qsizetype index = findKey(*found, key);
    // The case-insensitive match means the new line replaces the old key spelling with the
    // caller's.
    if (index >= 0)
        found->lines[index] = std::move(line);
    else
        found->lines.append(std::move(line));
}

QByteArray IniDocument::serialize() const
{
    // Sized once: the text grows by a piece per line otherwise.
    qsizetype size = 0;
    for (const Section& section : sections_) {
        // "[" plus "]" is 2, and two CR LF pairs add 4. Section "Lock" with the line
        // "IdleMinutes=5" gives 4 + 6 + 13 + 2 = 25 bytes, exactly what the loop below writes.
        size += section.name.size() + 6; // "[" "]\r\n" and the empty line
        for (const QByteArray& line : section.lines)
            size += line.size() + 2;
    }
    QByteArray text;
    text.reserve(size);
    for (const Section& section : sections_) {
        text.append('[').append(section.name).append("]\r\n");
        for (const QByteArray& line : section.lines)
            text.append(line).append("\r\n");
        text.append("\r\n");
    }
    return text;
}
