#pragma once

class TMemTable;

// The fields of the tag table (name, Value, parentid: the RecId of its result row) and of the
// event-log table (dt, type, Message, Exception), added to an empty closed table. The run
// controller builds its tables with them, and so does whoever reopens a stored run.
void AddTagFields(TMemTable& table);
void AddLogFields(TMemTable& table);
