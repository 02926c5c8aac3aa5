#include "annotation/DecodingError.h"

DecodingError::DecodingError(Kind kind, QStringList codingPath, QString description)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_description(std::move(description)) {
    m_what = m_description.toUtf8();
}
