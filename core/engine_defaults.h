// The engine as every format starts it: initialized, then each parameter row's
// default handed to it, so that the engine and the format's value sets begin
// on the same values. The mono and the multichannel engine alike.
#pragma once

#include "engine/engine.h"
#include "engine/engine_channels.h"
#include "metadata/parameters.h"

// defaults receives each row's default plain value, by row position, in the
// audio thread's precision: the values the engine now has.
inline void engineSetDefaults(Engine* engine, float (&defaults)[parameterCount])
{
    for (uint64_t k = 0; k < parameterCount; ++k) {
        const ParamData* record = parameterRecordAt(k);
        defaults[k] = static_cast<float>(record->def);
        engineSetParameter(engine, record->index, defaults[k]);
    }
}

inline void engineInitAtDefaults(Engine* engine, float (&defaults)[parameterCount])
{
    engineInit(engine);
    engineSetDefaults(engine, defaults);
}

inline void engineInitAtDefaults(MultichannelEngine* engine, float (&defaults)[parameterCount])
{
    engineInit(engine);
    engineSetDefaults(&engine->engine, defaults);
}
