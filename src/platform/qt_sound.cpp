/*
 * Plays wave files through one QSoundEffect made on first use and kept until this object ends.
 */
#include "qt_services.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

QtSound::~QtSound()
{
    delete effect_;
}

void QtSound::playAsync(const QString& wavePath)
{
    if (!QFileInfo(wavePath).isFile())
        return;
    if (!effect_)
        effect_ = new QSoundEffect;
    const QUrl source = QUrl::fromLocalFile(wavePath);
    // Only a new path resets the source; a repeat plays the sound already set.
    if (effect_->source() != source)
        effect_->setSource(source);
    effect_->play();
}

} // namespace platform
