/*
 * Both FieldText members hand the record itself to codec::FieldText, so they share one lookup
 * rule.
 */
#include "service/Records.h"

#include "service/RecordCodec.h"

namespace service {

QString OrderLine::FieldText(const QString& elementName) const { return codec::FieldText(*this, elementName); }

QString ItemRecord::FieldText(const QString& elementName) const { return codec::FieldText(*this, elementName); }

}  // namespace service
