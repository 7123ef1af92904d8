/*
 * Turns a seed into a reproducible list of steps, runs a list on a fresh Walker, and cuts a
 * failing list down to a shorter one that fails the same check. A failure is printed both as
 * readable lines and as C++ initialiser text, which stepsFromCode reads back so that one walk can
 * be replayed alone.
 */
#include "walk.h"
#include "walker.h"

#include "fixtures.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace walk {

std::vector<Step> stepsOf(std::uint64_t seed, int count)
{
    // How often each step comes, as shares of the whole.
    static const std::vector<std::pair<StepKind, int>> mix{
        {StepKind::Add, 16},          {StepKind::Change, 11},     {StepKind::Delete, 9},
        {StepKind::Move, 6},          {StepKind::Search, 3},      {StepKind::Reload, 3},
        {StepKind::DiscardAll, 1},    {StepKind::Shutdown, 10},   {StepKind::Crash, 8},
        {StepKind::OtherPc, 14},      {StepKind::Symlink, 2},     {StepKind::Clock, 4},
        {StepKind::Password, 4},      {StepKind::Encrypt, 3},     {StepKind::Lock, 3},
        {StepKind::Copy, 3},          {StepKind::Batch, 4},       {StepKind::CsvImport, 3},
        {StepKind::CsvExport, 2},     {StepKind::ImportOther, 3}, {StepKind::Defaults, 3},
        {StepKind::ConflictCopy, 3},  {StepKind::SaveFails, 3},   {StepKind::SecondStart, 3},
        {StepKind::BatchLeftOpen, 3}, {StepKind::LockOverBox, 3}, {StepKind::ClearTimer, 3},
    };
    // The weights total 133, so each kind comes with its weight out of 133; a kind left out of
    // this table is never drawn.
    int total = 0;
    for (const auto& share : mix)
        total += share.second;
    std::mt19937_64 rng(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        // Two draws per step: this one picks the kind and the next becomes the step's own seed, so
        // the kinds depend on `seed` alone. Example: a roll of 30 passes Add (30−16=14) and Change
        // (14−11=3), and 3 < 9 gives Delete.
        int roll = int(rng() % std::uint64_t(total));
        StepKind kind = StepKind::Clock;
        for (const auto& [candidate, weight] : mix) {
            if (roll < weight) {
                kind = candidate;
                break;
            }
            roll -= weight;
        }
        steps.push_back(Step{kind, rng()});
    }
    return steps;
}

std::optional<Failure> runWalk(const std::vector<Step>& steps)
{
    // A new Walker for each run, so every replay while shrinking starts from the same fresh state.
    Walker walker;
    return walker.run(steps);
}

std::vector<Step> shrunk(const std::vector<Step>& steps, const Failure& failure)
{
    // Steps after the failing one are cut first; min() keeps the end inside the walk.
    std::vector<Step> current(steps.begin(),
                              steps.begin() + std::min<qsizetype>(failure.step + 1, steps.size()));
    // Only the same check counts: a shorter walk that breaks some other guarantee is rejected.
    const auto stillFails = [&](const std::vector<Step>& candidate) {
        const auto again = runWalk(candidate);
        return again && again->check == failure.check;
    };
    // Windows of halving size are dropped, each size swept from the end to the start: with 8
    // steps, chunk 4 tries steps 4–7, then 3–6, down to 0–3, then chunks 2 and 1, each try a full
    // replay.
    for (qsizetype chunk = qsizetype(current.size()) / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype from = qsizetype(current.size()) - chunk; from >= 0; --from) {
            std::vector<Step> candidate = current;
            candidate.erase(candidate.begin() + from, candidate.begin() + from + chunk);
            if (stillFails(candidate)) {
                current = candidate;
                // After a drop the list is shorter; the clamp keeps the next window, after the
                // loop's decrement, inside it.
                from = std::min(from, qsizetype(current.size()) - chunk + 1);
            }
        }
    }
    return current;
}

namespace {

// The one name table that both asCode and stepsFromCode use, so a printed walk reads back
// unchanged.
const QHash<StepKind, QString>& codeNames()
{
    static const QHash<StepKind, QString> names{
        {StepKind::Add, "Add"},
        {StepKind::Change, "Change"},
        {StepKind::Delete, "Delete"},
        {StepKind::Move, "Move"},
        {StepKind::Search, "Search"},
        {StepKind::Reload, "Reload"},
        {StepKind::DiscardAll, "DiscardAll"},
        {StepKind::Shutdown, "Shutdown"},
        {StepKind::Crash, "Crash"},
        {StepKind::OtherPc, "OtherPc"},
        {StepKind::Symlink, "Symlink"},
        {StepKind::Clock, "Clock"},
        {StepKind::Password, "Password"},
        {StepKind::Encrypt, "Encrypt"},
        {StepKind::Lock, "Lock"},
        {StepKind::Batch, "Batch"},
        {StepKind::Copy, "Copy"},
        {StepKind::ClearTimer, "ClearTimer"},
        {StepKind::CsvImport, "CsvImport"},
        {StepKind::CsvExport, "CsvExport"},
        {StepKind::ImportOther, "ImportOther"},
        {StepKind::Defaults, "Defaults"},
        {StepKind::ConflictCopy, "ConflictCopy"},
        {StepKind::SaveFails, "SaveFails"},
        {StepKind::SecondStart, "SecondStart"},
        {StepKind::BatchLeftOpen, "BatchLeftOpen"},
        {StepKind::LockOverBox, "LockOverBox"},
    };
    return names;
}

} // namespace

std::optional<std::vector<Step>> stepsFromCode(const QString& code)
{
    // Finds each kind-and-seed pair anywhere in the text, so braces, commas and line breaks around
    // the pairs do not matter.
    static const QRegularExpression step(
        QStringLiteral("StepKind::(\\w+)\\s*,\\s*0x([0-9a-fA-F]+)u?"));
    std::vector<Step> steps;
    for (auto match = step.globalMatch(code); match.hasNext();) {
        const auto found = match.next();
        // StepKind(-1) is the not-found value; a single unknown name rejects the whole text.
        const StepKind kind = codeNames().key(found.captured(1), StepKind(-1));
        if (kind == StepKind(-1))
            return std::nullopt;
        steps.push_back(Step{kind, found.captured(2).toULongLong(nullptr, 16)});
    }
    if (steps.empty())
        return std::nullopt;
    return steps;
}

QString asCode(const std::vector<Step>& steps)
{
    QStringList parts;
    // Seeds are written as 16 zero-padded hex digits with a u suffix, the form the reading pattern
    // accepts.
    for (const Step& step : steps)
        parts.append(QStringLiteral("{StepKind::%1, 0x%2u}")
                         .arg(codeNames().value(step.kind))
                         .arg(step.seed, 16, 16, QLatin1Char('0')));
    return QStringLiteral("{") + parts.join(QStringLiteral(",\n ")) + QStringLiteral("}");
}

QString describe(std::uint64_t seed, const Failure& failure)
{
    // Seed 0 marks a replayed walk.
    const QString walk =
        seed ? QStringLiteral("walk seed %1").arg(seed) : QStringLiteral("the replayed walk");
    QString text = QStringLiteral("%1 fails \"%2\" after step %3:\n%4\nsteps:\n")
                       .arg(walk)
                       .arg(failure.check)
                       .arg(failure.step)
                       .arg(failure.detail);
    for (qsizetype i = 0; i < failure.steps.size(); ++i)
        text += QStringLiteral("  %1. %2\n").arg(i + 1).arg(failure.steps[i]);
    return text;
}

} // namespace walk
