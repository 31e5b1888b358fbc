<html><head><meta charset="utf-8"><title>留言</title></head><body>留言本</body></html>
