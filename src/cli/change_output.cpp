#include "change_output.h"

namespace tandrel {

void WriteChangesJson(JsonWriter& json, const RowChanges& changes) {
  json.BeginArray();
  for (const RowChange& change : changes) {
    json.BeginObject()
        .Field("property", change.property)
        .Field("left", change.left)
        .Field("right", change.right)
        .Field("counts", change.counts);
    json.Key("detail");
    if (change.detail.empty())
      json.Null();
    else
      json.String(change.detail);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace tandrel
